/*
 * Declares JCCOSTALIAS, an alias of JCCOST with its own prefix, JCC1.
 */
#pragma once
#include "data/tables/JCCOST.h"

TLY_DECLARE_ALIAS(JCCOSTALIAS, JCCOST, JCC1)
