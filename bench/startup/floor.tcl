# The floor of the start-up benchmark: bare wish showing a window of the main window's size.
wm geometry . 800x600+0+0
update
set f [open /proc/self/schedstat]
puts "ready [clock microseconds] [lindex [read $f] 0]"
close $f
exit 0
