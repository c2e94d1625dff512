#pragma once

#include "core/SPressGuard.h"

using SPressGuard = fw::SPressGuard;
