#pragma once
// The address of a function or variable that a loaded library keeps to itself
// (its version script hides it from the loader, its symbol table still names
// it): tests reach the library's own copy of a framework counter that no host
// entry exposes. exported is any address inside the library, for example one
// of its entries.
namespace testsupport {

// nullptr when the library's file carries no symbol table or no such name.
void* LibraryLocalSymbol(const void* exported, const char* name);

}  // namespace testsupport
