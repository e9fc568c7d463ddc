#pragma once

#include "editor/fields/FieldEditor.h"
#include "editor/fields/Fields.h"

// Shows every field, as the Parameters page does after any change.
inline void RenderAll(TFieldEditor& fields) {
  for (int id = 0; id < kFieldCount; ++id) fields.RenderField(id);
}
