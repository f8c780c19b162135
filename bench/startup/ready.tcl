# Plug-in of the start-up benchmark: once the event named on the command line is open, the
# window is brought up to date and the time and the processor time so far are printed, then
# the program ends.
trace add execution ::skating::gui:load leave [list apply {args {
    update
    set f [open /proc/self/schedstat]
    puts "ready [clock microseconds] [lindex [read $f] 0]"
    close $f
    exit 0
}}]
