#include "EditorHarness.h"
