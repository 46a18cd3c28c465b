#pragma once
// The form input engine: forms of typed fields bound to the program's variables.
#include "forms/field_editing.h"
#include "forms/field_values.h"
#include "forms/form_driver.h"
#include "forms/form_hooks.h"
#include "forms/form_records.h"
