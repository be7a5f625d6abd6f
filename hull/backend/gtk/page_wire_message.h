#pragma once

#include "page_wire.h"

#include <glib.h>

#include <string>

// A batch of records as a message between the processes, both ways.
namespace hull::page_wire {

// The batch's bytes become the message's parameters without being copied; the writer is left
// empty.
inline GVariant* message_parameters(Writer& batch) {
    auto* bytes = new std::string(batch.take());
    return g_variant_new_from_data(
        G_VARIANT_TYPE_BYTESTRING, bytes->data(), bytes->size(), TRUE,
        [](gpointer bytes) { delete static_cast<std::string*>(bytes); }, bytes);
}

// The records of a message's parameters: none unless they are bytes. What the reader gives
// points into the parameters.
inline Reader reader_of(GVariant* parameters) {
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_BYTESTRING))
        return Reader(nullptr, 0);
    gsize size = 0;
    const void* data = g_variant_get_fixed_array(parameters, &size, 1);
    return Reader(data, size);
}

} // namespace hull::page_wire
