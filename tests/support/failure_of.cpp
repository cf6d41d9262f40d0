/*
 * Runs an operation and turns its failure into text; an unexpected standard exception also fails
 * the test, and any other type passes through to the caller.
 */
#include "support/failure_of.h"

#include "base/switcher_failure.h"

#include <gtest/gtest.h>

namespace vantor::test {

QString failureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const SwitcherFailure& failure) {
        return failure.message();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "unexpected exception type: " << error.what();
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace vantor::test
