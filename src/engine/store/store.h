#pragma once

#include "engine/store/home_layout.h"
#include "engine/store/safe_files.h"

namespace vantor {

/// The bottom of the engine: the home layout and the safe file layer over the same home.
struct Store {
    explicit Store(const QString& home) : layout(home), files(layout.home()) {}

    HomeLayout layout;
    SafeFiles files;
};

}  // namespace vantor
