#pragma once
// The approval page of the stand-in, played by the person trying the cabinet screen: a
// Russian page with a button per demo account; pressing one approves the pair for it.
#include <string>
#include <string_view>
#include <vector>

#include "cabinet_standin.h"

namespace varnholt::standin {

/// The page for pair `pairID` (already approved: `approvedFor` names the account).
std::string approvalPage(std::string_view pairID, const std::vector<StandInAccount>& accounts,
                         std::string_view approvedFor);

/// The account a form body "account=<name>" (URL-encoded) names; empty when none.
std::string formAccount(std::string_view body);

}  // namespace varnholt::standin
