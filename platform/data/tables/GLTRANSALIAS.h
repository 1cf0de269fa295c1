/*
 * Declares GLTRANSALIAS, an alias of GLTRANS with its own prefix, GLT1.
 */
#pragma once
#include "data/tables/GLTRANS.h"

TLY_DECLARE_ALIAS(GLTRANSALIAS, GLTRANS, GLT1)
