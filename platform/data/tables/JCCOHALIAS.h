/*
 * Declares JCCOHALIAS, an alias of JCCOH with its own prefix, JCCOH1.
 */
#pragma once
#include "data/tables/JCCOH.h"

TLY_DECLARE_ALIAS(JCCOHALIAS, JCCOH, JCCOH1)
