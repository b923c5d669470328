#pragma once
// Unbuilt(operation) lives beside the log.
#include "engine/core/log.hpp"
