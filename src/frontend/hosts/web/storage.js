// Stored settings survive a reload in the browser's IndexedDB: the config
// folder (where the settings file lives) is an IDBFS mount, filled from
// IndexedDB before main() runs and written back after every file saved there
// (web_host.cpp). The file itself is still written atomically (temporary
// file, then rename), and one IndexedDB transaction carries each write-back,
// so a reload mid-way finds the old settings or the new ones.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/home/web_user/.config';
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('carmech-settings');
  FS.syncfs(true, function (err) {
    if (err) console.error('carmech: the stored settings cannot be read (' + err + '); using defaults');
    removeRunDependency('carmech-settings');
  });
});

var carmechSyncing = false;
var carmechSyncAgain = false;
// One write-back at a time; saves made meanwhile go out in the next one.
Module['carmechPersist'] = function () {
  if (carmechSyncing) {
    carmechSyncAgain = true;
    return;
  }
  carmechSyncing = true;
  FS.syncfs(false, function (err) {
    carmechSyncing = false;
    if (err) console.error('carmech: the settings cannot be stored (' + err + ')');
    if (carmechSyncAgain) {
      carmechSyncAgain = false;
      Module['carmechPersist']();
    } else {
      Module['carmechPersisted'] = (Module['carmechPersisted'] || 0) + 1;
    }
  });
};
