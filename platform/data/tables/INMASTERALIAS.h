/*
 * Declares INMASTERALIAS, an alias of INMASTER with its own prefix, INM1.
 */
#pragma once
#include "data/tables/INMASTER.h"

TLY_DECLARE_ALIAS(INMASTERALIAS, INMASTER, INM1)
