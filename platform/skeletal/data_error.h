#pragma once

// skeletal::DataError: skeleton data or an atlas that cannot be read. Its message is the reason
// alone ("bone \"arm\": parent \"hip\" is unknown or listed after it"); the assets prefix the
// asset's name when they log it.

#include <stdexcept>

namespace skeletal {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace skeletal
