/*
 * Declares JCCODEALIAS, an alias of JCCODE with its own prefix, JCD2.
 */
#pragma once
#include "data/tables/JCCODE.h"

TLY_DECLARE_ALIAS(JCCODEALIAS, JCCODE, JCD2)
