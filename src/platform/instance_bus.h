#pragma once

#include <sys/types.h>
#include <QString>
#include <QVariantMap>

namespace vantor::platform::instance_bus {

// The running window program registers the application id on the user's session bus; a
// second start and vantorctl reach it there. Nothing is kept in a shared folder.

/// The bus name: the application id.
QString serviceName();
/// The object that answers: the application id as a path.
QString objectPath();
/// The application's own interface beside org.freedesktop.Application.
QString interfaceName();
/// The freedesktop interface through which launchers activate a running application.
QString applicationInterface();
/// HoldsLock() -> b: whether the instance holds a home's lock or runs a change.
QString holdsLockMethod();

/// What a start hands to the running instance with Activate: the activation token that the
/// launcher gave this process (XDG_ACTIVATION_TOKEN, DESKTOP_STARTUP_ID), so that the running
/// window may take the focus.
QVariantMap activationData();

enum class Activation { shown, noInstance, noAnswer };

/// Asks the instance registered on the session bus to show its window.
Activation activateRunningInstance();

/// Whether process `pid` is the instance registered on this session bus and answers that it
/// neither holds a lock nor runs a change. False whenever that cannot be told (no bus, no
/// instance, another process owns the name, no answer within a few seconds).
bool instanceIdle(pid_t pid);

}  // namespace vantor::platform::instance_bus
