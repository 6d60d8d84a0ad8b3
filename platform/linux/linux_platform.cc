/*
 * Puts the Linux platform together behind one owning object. Building it readies the standard
 * streams first, then makes the system from the command line, then the assembly on top of that
 * system, with LinuxPieces supplying what Linux does its own way.
 */
#include "platform/linux/linux_platform.h"

#include "platform/assembly/platform_assembly.h"
#include "platform/host_names.h"
#include "platform/linux/linux_console.h"
#include "platform/linux/linux_country.h"
#include "platform/linux/linux_failure_reasons.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/linux_process_launcher.h"
#include "platform/linux/linux_sound.h"
#include "platform/linux/linux_system.h"
#include "platform/linux/standard_streams.h"
#include "platform/worker_threads.h"

namespace tessaryn::platform {
namespace {

// Linux's own pieces of the platform.
struct LinuxPieces {
  explicit LinuxPieces(const SiteBasis& basis)
      : programBase(basis.system),
        country(basis.system),
        files(basis.station.driveSources(), kHostMountTable, HostNames(basis.charset, country),
              workerThreadsFrom(basis.system.environment("TESSARYN_THREADS"),
                                availableProcessors())),
        console(basis.system, country.codePage()),
        reasons(console),
        processes(files, HostNames(basis.charset, country)),
        sound(basis.system) {}

  // Members are initialised in this order: country comes before files, console and processes,
  // which are built with it, console before reasons, and files before processes.
  System& programBase;
  LinuxCountry country;
  LinuxFileSystem files;
  LinuxConsole console;
  LinuxFailureReasons reasons;
  LinuxProcessLauncher processes;
  LinuxSound sound;
};

}  // namespace

struct LinuxPlatform::Services {
  Services(int argc, char** argv)
      : streamsReady((prepareStandardStreams(), true)), host(argc, argv), assembly(host) {
    // exitProcess runs this before it flushes stdout and exits. Capturing this holds good because
    // Services stays at one heap address.
    host.runBeforeExit([this] { assembly.pieces().console.flushStandardOutput(); });
  }

  bool streamsReady;  // first: before any service opens a file
  LinuxSystem host;
  PlatformAssembly<LinuxPieces> assembly;
};

LinuxPlatform::LinuxPlatform(int argc, char** argv)
    : services_(std::make_unique<Services>(argc, argv)) {}

// Defaulted here, where Services is complete, because unique_ptr must see the whole type to delete
// it.
LinuxPlatform::~LinuxPlatform() = default;

Platform& LinuxPlatform::platform() { return services_->assembly.platform(); }

}  // namespace tessaryn::platform
