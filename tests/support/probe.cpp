/*
 * Registers ProbeScript from one source file, however many tests include the header.
 */
#include "probe.h"

RT_REGISTER(ProbeScript);
