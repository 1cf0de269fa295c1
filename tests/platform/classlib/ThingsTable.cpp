/*
 * Defines the TSTTHING table that the fixture header only declares.
 */
#include "ThingsFixture.h"

TLY_DEFINE_TABLE(TSTTHING, TT)
