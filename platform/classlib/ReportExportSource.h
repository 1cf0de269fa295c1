#pragma once
// Hands the data library's export queue (RXQUEUE) to the report layer, which
// may not include the data library itself.
namespace classlib {

void InstallReportExportSource();

}  // namespace classlib
