#pragma once
// The book properties dialog's preview of a book's first lines. It is the
// same kind of control as the import preview's text area: focusable,
// painted by its owner, with keys, wheel and mouse handed to the owner.
#include "view/TLumEncode.h"

// It adds no signals of its own, so it needs no meta-object of its own.
class TLumBookView : public TLumEncode {
public:
    using TLumEncode::TLumEncode;
};
