/*
 * Converts to UTC before formatting, because the quoted 'Z' is a literal that would be written
 * after any time.
 */
#include "tracks/VLK_ExtensionMethods.h"

std::string VLK_ExtensionMethods::toUTCString(const plat::DateTime& date) {
    return date.toUniversalTime().format("yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fff'Z'");
}
