#pragma once

#include "engine/store/home_folder.h"
#include "service/quota_types.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantor {

/// The client of the institution's JSON quota service. It holds no state.
namespace QuotaClient {

/// Reads the quota from the configured endpoint with the saved Tarn Key. Blocks until the
/// exchange has ended (it runs its own event loop), so call it off the GUI thread.
QuotaSnapshot fetch(const QString& home = homeFolder());

/// The acceptance rules for one HTTP answer: status, size, content type, then format.
TarnUsage validatedResponse(int status, const QByteArray& data,
                            const std::optional<QString>& contentType);

/// Plain decoding of a quota answer, without status, size or type rules.
TarnUsage decode(const QByteArray& data);

}  // namespace QuotaClient
}  // namespace vantor
