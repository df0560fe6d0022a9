#pragma once
// Random (version 4) UUIDs as text, for names that must not collide, such as staging
// folders. The identifier itself is UUID (support/uuid_value.h).
#include <string>

/// UUID::random().text(): a new random UUID in its canonical text form with upper-case
/// hex digits, e.g. "3F2504E0-4F89-41D3-9A0C-0305E82C3301". Throws std::system_error
/// when the kernel's random source fails.
std::string randomUUIDText();
