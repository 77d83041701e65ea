// Every shared helper procedure in one include.
#pragma once

#include "inihelpers.h"
#include "pathhelpers.h"
#include "programfolder.h"
#include "shellhelpers.h"
#include "texthelpers.h"
#include "windowhelpers.h"
