/*
 * Draws a new random UUID and returns its text form.
 */
#include "support/uuid.h"

#include "support/uuid_value.h"

std::string randomUUIDText() { return UUID::random().text(); }
