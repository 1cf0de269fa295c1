/*
 * Declares JCCODALIAS, an alias of JCCOD with its own prefix, JCCOD1.
 */
#pragma once
#include "data/tables/JCCOD.h"

TLY_DECLARE_ALIAS(JCCODALIAS, JCCOD, JCCOD1)
