#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a service's command under the confinement its systemd unit asks for,
where systemd itself cannot run it (a container or build machine without
systemd as process 1).

    run_confined.py UNIT CREDENTIALS_DIR [DAEMON_ARGS...]
    run_confined.py --self-test UNIT

It reads the unit's ExecStart=, SystemCallFilter=, SystemCallErrorNumber=,
SystemCallArchitectures=, RestrictAddressFamilies=, MemoryDenyWriteExecute=,
NoNewPrivileges=, CapabilityBoundingSet=, LimitNOFILE=, UMask= and
Environment= lines, and applies them the way systemd 252 does: the system
call filter and the address-family and write-and-execute rules as one
seccomp filter (group names expanded by `systemd-analyze syscall-filter`),
an empty capability bounding set, no new privileges, and a user of its own
(nobody, standing in for DynamicUser=). ${CREDENTIALS_DIRECTORY} becomes
CREDENTIALS_DIR and $DAEMON_ARGS the remaining arguments. It then replaces
itself with the command, so the caller's process id and signals reach the
service. Must start as root.

With --self-test it runs no command but tries, under the same confinement,
what the unit forbids (a @privileged and a @resources call, an address family not allowed,
memory both writable and executable, the bounding set) and exits with 0
only if each was refused.

What it does not reproduce: the mount namespace (ProtectSystem=,
ProtectHome=, PrivateTmp=, PrivateDevices=, ProcSubset=...), the user
namespace of PrivateUsers= and the cgroup settings.
"""
import ctypes
import errno
import os
import re
import resource
import shlex
import socket
import struct
import subprocess
import sys

AUDIT_ARCH_X86_64 = 0xC000003E
X32_SYSCALL_BIT = 0x40000000
SECCOMP_RET_KILL_PROCESS = 0x80000000
SECCOMP_RET_ERRNO = 0x00050000
SECCOMP_RET_ALLOW = 0x7FFF0000
PR_SET_NO_NEW_PRIVS = 38
PR_CAPBSET_DROP = 24
PR_SET_SECCOMP = 22
SECCOMP_MODE_FILTER = 2
PROT_WRITE, PROT_EXEC = 0x2, 0x4
SHM_EXEC = 0o100000
# Classic BPF opcodes.
LD_W_ABS = 0x20
JEQ_K = 0x15
JGE_K = 0x35
JSET_K = 0x45
JA = 0x05
RET_K = 0x06


def unit_settings(path):
    """Each [Service] key's values in order, continuation lines joined."""
    settings = {}
    section = None
    text = open(path, encoding="utf-8").read().replace("\\\n", " ")
    for line in text.splitlines():
        line = line.strip()
        if not line or line[0] in "#;":
            continue
        if line.startswith("["):
            section = line
            continue
        if section == "[Service]" and "=" in line:
            key, value = line.split("=", 1)
            settings.setdefault(key.strip(), []).append(value.strip())
    return settings


def syscall_numbers():
    numbers = {}
    with open("/usr/include/x86_64-linux-gnu/asm/unistd_64.h", encoding="ascii") as header:
        for match in re.finditer(r"#define __NR_(\w+)\s+(\d+)", header.read()):
            numbers[match.group(1)] = int(match.group(2))
    return numbers


def syscall_groups():
    """Every @group systemd knows, with its members, from one listing."""
    listing = subprocess.run(["systemd-analyze", "syscall-filter"],
                             check=True, capture_output=True, text=True).stdout
    groups = {}
    current = None
    for line in listing.splitlines():
        if line.startswith("@"):
            current = groups.setdefault(line.strip(), [])
        elif current is not None and line.strip() and not line.strip().startswith("#"):
            current.append(line.strip())
    return groups


def expand(name, groups):
    """A system call or @group as the set of system call names it stands for."""
    if not name.startswith("@"):
        return {name}
    if name not in groups:
        raise SystemExit(f"run_confined.py: systemd knows no group {name}")
    names = set()
    for member in groups[name]:
        names |= expand(member, groups)
    return names


def allowed_syscalls(filters):
    """SystemCallFilter= lines in order: the first decides allow or deny list."""
    groups = syscall_groups()
    allowed = None
    for value in filters:
        deny = value.startswith("~")
        names = set()
        for word in value.lstrip("~").split():
            names |= expand(word, groups)
        if allowed is None:
            if deny:
                raise SystemExit("run_confined.py: only an allow list as the first SystemCallFilter= is supported")
            allowed = names
        elif deny:
            allowed -= names
        else:
            allowed |= names
    return allowed


def instruction(code, k, jt=0, jf=0):
    return struct.pack("HBBI", code, jt, jf, k & 0xFFFFFFFF)


def seccomp_program(allowed, error, families, deny_write_execute):
    numbers = syscall_numbers()
    allow_numbers = sorted(numbers[name] for name in allowed if name in numbers)
    errno_ret = SECCOMP_RET_ERRNO | error
    arg = lambda n: 16 + 8 * n  # the low half of argument n (little-endian)

    # Blocks that look at arguments, each ending in a return.
    special = {}
    if families is not None and numbers["socket"] in allow_numbers:
        block = [instruction(LD_W_ABS, arg(0))]
        for i, family in enumerate(families):
            block.append(instruction(JEQ_K, family, jt=len(families) - i, jf=0))
        block.append(instruction(RET_K, SECCOMP_RET_ERRNO | errno.EAFNOSUPPORT))
        block.append(instruction(RET_K, SECCOMP_RET_ALLOW))
        special[numbers["socket"]] = block
    if deny_write_execute:
        def refuse_flags(argument, flags):
            return [instruction(LD_W_ABS, arg(argument)),
                    # Both flags set: refused; the test is "all bits of flags".
                    instruction(0x54, flags),  # ALU AND K
                    instruction(JEQ_K, flags, jt=0, jf=1),
                    instruction(RET_K, SECCOMP_RET_ERRNO | errno.EPERM),
                    instruction(RET_K, SECCOMP_RET_ALLOW)]
        for name, argument, flags in (("mmap", 2, PROT_WRITE | PROT_EXEC), ("mprotect", 2, PROT_EXEC),
                                      ("pkey_mprotect", 2, PROT_EXEC), ("shmat", 2, SHM_EXEC)):
            if numbers[name] in allow_numbers:
                special[numbers[name]] = refuse_flags(argument, flags)

    program = [instruction(LD_W_ABS, 4),
               instruction(JEQ_K, AUDIT_ARCH_X86_64, jt=1, jf=0),
               instruction(RET_K, SECCOMP_RET_KILL_PROCESS),
               instruction(LD_W_ABS, 0),
               instruction(JGE_K, X32_SYSCALL_BIT, jt=0, jf=1),
               instruction(RET_K, errno_ret)]
    # Each listed call: "equal? fall through to its jump or return : skip it".
    jumps = []
    for number in allow_numbers:
        program.append(instruction(JEQ_K, number, jt=0, jf=1))
        if number in special:
            jumps.append((len(program), number))
            program.append(None)  # the jump to its block, filled in below
        else:
            program.append(instruction(RET_K, SECCOMP_RET_ALLOW))
    program.append(instruction(RET_K, errno_ret))
    for at, number in jumps:
        program[at] = instruction(JA, len(program) - at - 1)
        program.extend(special[number])
    return b"".join(program), len(program)


def self_test():
    """Each thing the confinement must refuse, and whether it was."""
    import mmap
    results = []
    # Both would succeed for this user without the filter: keeping one's own
    # user id (@privileged) and lowering one's own priority (@resources).
    try:
        os.setuid(os.getuid())
        results.append(("setuid to the same user", False))
    except PermissionError:
        results.append(("setuid to the same user", True))
    try:
        os.nice(1)
        results.append(("nice(1)", False))
    except PermissionError:
        results.append(("nice(1)", True))
    try:
        socket.socket(socket.AF_NETLINK, socket.SOCK_RAW)
        results.append(("socket(AF_NETLINK)", False))
    except OSError as e:
        results.append(("socket(AF_NETLINK)", e.errno == errno.EAFNOSUPPORT))
    try:
        mmap.mmap(-1, 4096, prot=mmap.PROT_READ | mmap.PROT_WRITE | mmap.PROT_EXEC)
        results.append(("mmap(PROT_WRITE|PROT_EXEC)", False))
    except OSError as e:
        results.append(("mmap(PROT_WRITE|PROT_EXEC)", e.errno == errno.EPERM))
    bounding = [line for line in open("/proc/self/status") if line.startswith("CapBnd:")]
    results.append(("capability bounding set", bounding == ["CapBnd:\t0000000000000000\n"]))
    # And what a server needs still works.
    try:
        socket.socket(socket.AF_INET6, socket.SOCK_STREAM).close()
        results.append(("socket(AF_INET6) allowed", True))
    except OSError:
        results.append(("socket(AF_INET6) allowed", False))
    for what, refused in results:
        print(("ok      " if refused else "NOT OK  ") + what)
    return 0 if all(refused for _, refused in results) else 1


def main():
    testing = sys.argv[1:2] == ["--self-test"]
    if testing:
        del sys.argv[1]
        sys.argv[2:] = ["/nonexistent"]
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    unit, credentials, daemon_args = sys.argv[1], sys.argv[2], sys.argv[3:]
    settings = unit_settings(unit)
    words = shlex.split(settings["ExecStart"][-1])
    command = []
    for word in words:
        if word == "$DAEMON_ARGS":
            command += daemon_args
        else:
            command.append(word.replace("${CREDENTIALS_DIRECTORY}", credentials))
    environment = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
                   "CREDENTIALS_DIRECTORY": credentials, "LANG": "C.UTF-8"}
    for line in settings.get("Environment", []):
        for assignment in shlex.split(line):
            key, value = assignment.split("=", 1)
            environment[key] = value

    yes = lambda key: settings.get(key, ["no"])[-1] in ("yes", "true", "1", "on")
    families = None
    if "RestrictAddressFamilies" in settings:
        families = [getattr(socket, name) for name in settings["RestrictAddressFamilies"][-1].split()]
    error = errno.EPERM
    if "SystemCallErrorNumber" in settings:
        error = getattr(errno, settings["SystemCallErrorNumber"][-1])
    if settings.get("SystemCallArchitectures", ["native"])[-1] != "native":
        raise SystemExit("run_confined.py: only SystemCallArchitectures=native is supported")
    allowed = allowed_syscalls(settings.get("SystemCallFilter", []))
    if allowed is None:
        raise SystemExit("run_confined.py: the unit has no SystemCallFilter=")
    program, length = seccomp_program(allowed, error, families, yes("MemoryDenyWriteExecute"))

    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl.argtypes = [ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]

    def prctl(option, value, pointer=0):
        if libc.prctl(option, value, pointer, 0, 0) != 0:
            raise OSError(ctypes.get_errno(), f"prctl({option})")

    if "LimitNOFILE" in settings:
        limit = int(settings["LimitNOFILE"][-1])
        hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
        if hard != resource.RLIM_INFINITY and hard < limit:
            # Raising it needs CAP_SYS_RESOURCE, which some containers lack.
            print(f"run_confined.py: LimitNOFILE={limit} lowered to this machine's {hard}", file=sys.stderr)
            limit = hard
        resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
    if "UMask" in settings:
        os.umask(int(settings["UMask"][-1], 8))
    if settings.get("CapabilityBoundingSet", ["x"])[-1] == "":
        last = int(open("/proc/sys/kernel/cap_last_cap").read())
        for capability in range(last + 1):
            prctl(PR_CAPBSET_DROP, capability)
    os.setgroups([])
    os.setgid(65534)
    os.setuid(65534)
    # Set whatever the unit says: a seccomp filter without CAP_SYS_ADMIN needs
    # it, and systemd sets it for any unit with a system call filter too.
    prctl(PR_SET_NO_NEW_PRIVS, 1)

    class SockFprog(ctypes.Structure):
        _fields_ = [("len", ctypes.c_ushort), ("filter", ctypes.c_void_p)]

    buffer = ctypes.create_string_buffer(program, len(program))
    fprog = SockFprog(length, ctypes.cast(buffer, ctypes.c_void_p))
    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, ctypes.addressof(fprog))
    if testing:
        sys.exit(self_test())
    os.execve(command[0], command, environment)


if __name__ == "__main__":
    main()
