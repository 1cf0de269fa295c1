/*
 * Declares JCACTPREALIAS, an alias of JCACTPRE with its own prefix, JCAP1.
 */
#pragma once
#include "data/tables/JCACTPRE.h"

TLY_DECLARE_ALIAS(JCACTPREALIAS, JCACTPRE, JCAP1)
