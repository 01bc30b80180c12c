/*
 * Compares a tile id by numbers and the other's exact type, and prints its numbers.
 */
#include "engine/tiles/GoogleTile.h"

#include <typeinfo>

bool GoogleTile::Equals(const GoogleTile& other) const {
    return typeid(other) == typeid(GoogleTile) && x == other.x && y == other.y && z == other.z;
}

std::string GoogleTile::ToString() const {
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
}
