// The web-server services: stopped, with the user's consent, before files are written or
// removed, and exactly those started again at the end; NT family only.
#ifndef KORVANE_INSTALL_SERVICES_H
#define KORVANE_INSTALL_SERVICES_H

#include <windows.h>

#include "archive/file_io.h"

// The eight services, in stop order: MSFTPSVC, NNTPSVC, SMTPSVC, W3SVC, BROKSVC, LDAPSVC,
// MSGBLDSVC, IISADMIN. Restart goes the other way.
enum { kServiceCount = 8 };

// How long a stop or start may take before it counts as failed, and how often the service's
// state is looked at meanwhile.
enum { kServiceWaitMs = 30000, kServicePollMs = 100 };

// Set by the first StopServices of the run, whatever it found or was answered; from then on
// StopServices neither asks nor stops. Read by StopServices. Never cleared during a run.
extern int gServicesAsked;

// One per service, in stop order: set by StopServices when this run made the service leave
// the running state (stopped, or still stopping when the wait ran out); read by
// RestartServices. Never cleared during a run.
extern char gServiceStoppedByUs[kServiceCount];

// One service of the local machine, opened with full access. The destructor closes the handles.
class ServiceController {
public:
    ServiceController() : manager_(NULL), service_(NULL) {}
    virtual ~ServiceController();

    // Closes what is held, then opens the service manager and the service name; 1 when both
    // opened, 0 for a null or empty name or on failure (nothing is then held).
    int Open(const char *name);
    // Closes whichever handle is held.
    void Close();
    // The service's dwCurrentState, or 0 when not open or the query fails.
    DWORD State();
    // 1 once the service is stopped (at once when it already is); 0 when not open, when the
    // stop request is refused, or when the service has not stopped within kServiceWaitMs.
    int Stop() { return Change(SERVICE_STOPPED); }
    // 1 once the service runs (at once when it already does); 0 when not open, when it cannot
    // be started, or when it does not run within kServiceWaitMs.
    int Start() { return Change(SERVICE_RUNNING); }

    // A controller on the heap comes from and goes back to the module's heap.
    static void *operator new(size_t size) { return MemAlloc(size); }
    static void operator delete(void *memory) { MemFree(memory); }

private:
    int Change(DWORD wanted);

    SC_HANDLE manager_;
    SC_HANDLE service_;  // non-null exactly while open
};

// Stops the running services. On the 9x family, or once the run has asked, does nothing and
// answers 1. Otherwise, when at least one of the services runs, asks the user once, owned by
// gCurrentPage with gCaption: with the installation's text while gInteractive is set (install
// mode: the install worker and the rollback), else with the uninstallation's. Then stops each
// running service in stop order, showing its message in the status window. 1 when nothing
// had to be done or every running service was stopped; 0 when the user declined or a service
// did not stop (its warning is shown and the services after it are left alone).
int StopServices(void);

// Starts again, in reverse stop order, every service this run stopped and that can still be
// opened, showing each one's message in the status window; a service that does not start
// gets its warning and the next one follows. Nothing on the 9x family or when nothing was stopped.
void RestartServices(void);

#endif
