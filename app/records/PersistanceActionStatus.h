#pragma once
// What a record store reports for one operation.
#include <cstdint>
#include <string_view>

enum class PersistanceActionStatus : std::int32_t {
    success = 0,
    failed = 1,         // any failure not listed below
    unauthorized = 2,   // the server refused the account (HTTP 401): the user must log in again
    already_exists = 3, // the server already has a record with this identifier (HTTP 422 on create)
};

constexpr std::string_view toString(PersistanceActionStatus s) {
    switch (s) {
    case PersistanceActionStatus::success:
        return "success";
    case PersistanceActionStatus::failed:
        return "failed";
    case PersistanceActionStatus::unauthorized:
        return "unauthorized";
    case PersistanceActionStatus::already_exists:
        return "already_exists";
    }
    return "unknown";
}
