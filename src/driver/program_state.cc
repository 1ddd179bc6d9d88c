#include "driver/program_state.h"
