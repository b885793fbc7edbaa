#pragma once

#include "platform/HttpTransfer.h"

#include <functional>
#include <string>
#include <string_view>

// The WinHTTP exchange of HttpTransfer.h with its body handed on as it arrives instead of
// gathered in memory, for the download pool (FileTransfers.cpp), which writes it to disk.
namespace tavrin::detail {

// Receives the final response's body in order, with that response's header block; false ends
// the exchange at once (its outcome fails as Read).
using StreamedBodySink =
    std::function<bool(const std::string& headerBlock, std::string_view bytes)>;

// RunTransfer with the body going to `sink`; the outcome's body stays empty. The plan's
// maxBodyBytes still bounds what may arrive.
TransferOutcome RunStreamedTransfer(const TransferPlan& plan, const StreamedBodySink& sink);

}  // namespace tavrin::detail
