#pragma once

#include <string>
#include <vector>

#include "base/FieldChange.h"

// A JSON string literal of a UTF-8 text.
std::string JsonString(const std::string& text);

// {"changes": [{"name", "from", "to"}], "alsoDifferent": [...]}: what diff prints.
std::string ChangesJson(const std::vector<TFieldChange>& changes,
                        const std::vector<std::string>& alsoDifferent);
