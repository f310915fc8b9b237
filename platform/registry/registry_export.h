#pragma once
// Marks what libquillet-registry.so exports; everything else in it is hidden.
#define QUILLET_REGISTRY_EXPORT extern "C" __attribute__((visibility("default")))
