#pragma once

namespace korvet {

// What an edit dialog does with the row it is opened for: adds a new one or changes the given
// one. The record entry dialog also copies a record into a new one.
enum class EditMode { Add = 1, Change = 2, Copy = 3 };

}  // namespace korvet
