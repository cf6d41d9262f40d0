/*
 * Keeps a state and a note that mirror the autostart entry on the system. reread() maps the entry
 * to off, on or unchangeable, and set() writes or removes it and then rereads. What is shown
 * therefore comes from the entry and never from the request itself.
 */
#include "controller/login_start.h"

#include "base/switcher_failure.h"
#include "controller/switcher_service.h"
#include "platform/autostart.h"
#include "platform/platform_texts.h"
#include "vantor_version.h"

namespace vantor {

LoginStart::LoginStart(SwitcherService& service, QObject* parent)
    : QObject(parent), service_(service) {
    reread();
}

void LoginStart::reread() {
    State state = State::off;
    QString note;
    try {
        switch (platform::autostartState(kApplicationId)) {
            case platform::AutostartState::off:
                break;
            case platform::AutostartState::on:
                state = State::on;
                break;
            case platform::AutostartState::foreign:
                state = State::unchangeable;
                note =
                    platform_texts::autostartForeign.arg(platform::autostartPath(kApplicationId));
                break;
        }
    } catch (const std::exception& failure) {
        state = State::unchangeable;
        note = describe(failure);
    }
    // The note is compared too: a new failure text is announced even when the state stays
    // unchangeable.
    if (state != state_ || note != note_) {
        state_ = state;
        note_ = note;
        Q_EMIT changed();
    }
}

void LoginStart::set(bool on) {
    try {
        if (on) {
            platform::turnAutostartOn(kApplicationId);
        } else {
            platform::turnAutostartOff(kApplicationId);
        }
    } catch (const std::exception& failure) {
        service_.setError(describe(failure));
    }
    // Runs after a failure as well, so the state follows what is really there.
    reread();
}

}  // namespace vantor
