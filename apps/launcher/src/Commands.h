#pragma once
// The launcher's Tools and System commands and the CSV commands. Each runs
// its dialog over the view's main window and brings the view in line with
// the active store afterwards (store holder, store toolbar, data state).

class QV700STcmn;

void RunOptionCommand(QV700STcmn& view);         // Tools > option (32810)
void RunHistoryCommand(QV700STcmn& view);        // Tools > history (32830)
void RunCompareCommand(QV700STcmn& view);        // Tools > compare with archive (32831)
void RunPricesCommand(QV700STcmn& view);         // Tools > apply price list to stores (32832)
void RunCopySettingsCommand(QV700STcmn& view);   // Tools > copy settings to stores (32833)
void RunConfigurationCommand(QV700STcmn& view);  // System > configuration (32779)
void RunSelectStoreCommand(QV700STcmn& view);    // System > select store (32813), toolbar 32802
void RunSystemInitCommand(QV700STcmn& view);     // System > initialise (32776)
void RunSystemBackupCommand(QV700STcmn& view);   // System > backup (32777)
void RunSystemRestoreCommand(QV700STcmn& view);  // System > restore (32778)
void RunCsvImportCommand(QV700STcmn& view);      // button 1056
void RunCsvExportCommand(QV700STcmn& view);      // button 1057

// The view passes the active branch, store and register model on to the store
// toolbar (and to the store holder when `toHolder`) and sets data state 3
// when the active store's data is marked as read, else 1.
void StoreChangeFollowUp(QV700STcmn& view, bool toHolder);
