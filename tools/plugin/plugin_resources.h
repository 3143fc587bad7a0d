#pragma once
// Resource ids of the reference plug-in.

#define IDR_VERSION_RULES 1
