#include "gui/controls/KInputEvent.h"  // the old path, kept while code on other branches still names it
