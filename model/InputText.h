#pragma once

#include <QString>

class CDescriptionFile;
class CParameter;
class CParameterGroup;

// Whether input k of a block of this type takes a whole 16-bit value: without a description
// file (or for a type it does not list) every input does.
bool isWordInput(const CDescriptionFile* description, int typeCode, int k);

// The pointer text a block shows for its input k (1 … 3), or "" when the label is hidden: when
// the block or the input is not in use, or one of the three parameters is missing.
//  - constant, whole value: "C" and the input's value text ("C1500");
//  - constant, bit input: "C%d.%d" of bit b of the value and b ("C1.3");
//  - pointer: the pointed parameter as "84.09", inverted "-84.09", with ".b" appended on a bit
//    input when a description file is given ("-84.09.5"); a pointer to a register that the
//    tree under root does not hold shows the input's value text unchanged.
// b is input k's bit number in the attribute.
QString inputPointerText(CParameterGroup* root, const CParameter* input,
                         const CParameter* attribute, const CParameter* type, int k,
                         const CDescriptionFile* description);
