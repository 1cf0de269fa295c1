/*
 * Declares JCACTALIAS, an alias of JCACT with its own prefix, JCA1.
 */
#pragma once
#include "data/tables/JCACT.h"

TLY_DECLARE_ALIAS(JCACTALIAS, JCACT, JCA1)
