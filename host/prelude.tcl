# Interpreter-side definitions the program holds compressed and evaluates at start, before the
# commands of the C++ layers are installed: the namespace of the application's records and
# operations, the hook lists of the plug-ins and the message catalogue.

namespace eval ::skating {
    # Records of the event and of the interface (filled by the C++ layers).
    variable event
    variable gui
    array set event {}
    array set gui {}

    # Hook lists of the plug-ins: plugins(IO) holds pairs (label, command), plugins(print)
    # groups of four (label, category, item, command).
    variable plugins
    array set plugins {IO {} print {}}
}

# The message catalogue: key -> text.
array set ::msg {}
