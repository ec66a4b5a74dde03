#pragma once

class QLineEdit;

// What a one-line field lets in, also from the clipboard. A field keeps what it shows: the text
// the user sees in it is the text that is saved.
namespace korvet {

// A field for a text stored in a text column of `width` characters. Longer input is cut at the
// width (a paste visibly loses its end; never half of a character made of a surrogate pair).
// Tabs and line breaks become a blank, other control characters are dropped: a pasted line of a
// spreadsheet or a pasted paragraph arrives as one line of text.
void limitTextField(QLineEdit* edit, int width);

// A field for a whole number of at most `maxDigits` digits (0: any number of digits). Only the
// digits 0 to 9 get in, also when pasted; blanks around a pasted number are left out and digits
// of other scripts (the Arabic-Indic ١٢) become the digits 0 to 9. Anything else (signs, decimal
// marks, letters) is refused and the field keeps its text.
void wholeNumberField(QLineEdit* edit, int maxDigits = 0);

}  // namespace korvet
