#pragma once
#include <cstddef>

// One PNG compiled into the program; the table ends with a null name.
struct EmbeddedResource
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedResource kEmbeddedResources[];
