#pragma once
// The XData client a contract proxy talks to when the caller names none: the
// application client's (model Tarsel). The administration contracts are served under
// "tarseladmin" and are given a client of that module by whoever calls them.

namespace tarsel::xdata {
class XDataClient;
}

tarsel::xdata::XDataClient &ContractClient(tarsel::xdata::XDataClient *AClient = nullptr);
