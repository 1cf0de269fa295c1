/*
 * Declares JCHEADERALIAS, an alias of JCHEADER with its own prefix, JCH1.
 */
#pragma once
#include "data/tables/JCHEADER.h"

TLY_DECLARE_ALIAS(JCHEADERALIAS, JCHEADER, JCH1)
