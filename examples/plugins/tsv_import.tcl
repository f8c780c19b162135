# Import plug-in: fills a new event from a tab-separated file, as a club's entry system
# exports it. One record per line, fields separated by a tab; empty lines and lines starting
# with "#" are skipped:
#
#   competition <TAB> label <TAB> dance, dance, ...
#   judge       <TAB> name
#   couple      <TAB> number <TAB> name <TAB> school <TAB> competition label [; label ...]
#
# Adjudicators get the letters A, B, C ... in the order of the file and judge every
# competition of the file. A couple may be entered in several competitions.

namespace eval ::tsvImport {
    variable label "Entries from a tab-separated file"
}

# The plug-in's command: asks for the file, then imports it. Cancelling changes nothing.
proc ::tsvImport::run {} {
    set file [tk_getOpenFile -title $::tsvImport::label \
                  -filetypes {{{Tab-separated files} {.tsv .txt}} {{All files} *}}]
    if {$file eq ""} {
        return
    }
    ::tsvImport::importFile $file
}

# Imports one file into the event. Every value read from the file is handed to the program's
# commands as an argument of its own, never as script.
proc ::tsvImport::importFile {file} {
    set in [open $file r]
    fconfigure $in -encoding utf-8
    set lines [split [read $in] "\n"]
    close $in

    array set folderOf {}
    set judges {}
    set letter ""
    set number 0
    foreach line $lines {
        incr number
        set line [string trimright $line "\r"]
        if {[string trim $line] eq "" || [string index $line 0] eq "#"} {
            continue
        }
        set fields [split $line "\t"]
        set kind [string tolower [string trim [lindex $fields 0]]]
        switch -- $kind {
            competition {
                set label [string trim [lindex $fields 1]]
                set dances {}
                foreach dance [split [lindex $fields 2] ","] {
                    set dance [string trim $dance]
                    if {$dance ne ""} {
                        lappend dances $dance
                    }
                }
                set folder [skating::folder:getFreeID]
                skating::folder:init:normal $folder $label $dances
                lappend skating::event(folders) $folder
                set folderOf($label) $folder
            }
            judge {
                set letter [expr {$letter eq "" ? "A" : [skating::event:judges:nextLetter $letter]}]
                set refused [skating::event:judges:add $letter [string trim [lindex $fields 1]]]
                if {$refused ne ""} {
                    error "line $number: [lindex $refused 0]"
                }
                lappend judges $letter
            }
            couple {
                set couple [string trim [lindex $fields 1]]
                set refused [skating::event:couples:add $couple [string trim [lindex $fields 2]] \
                                 [string trim [lindex $fields 3]]]
                if {$refused ne ""} {
                    error "line $number: [lindex $refused 0]"
                }
                foreach label [split [lindex $fields 4] ";"] {
                    set label [string trim $label]
                    if {$label eq ""} {
                        continue
                    }
                    if {![info exists folderOf($label)]} {
                        error "line $number: no competition \"$label\" above this line"
                    }
                    lappend skating::$folderOf($label)(couples:names) $couple
                }
            }
            default {
                error "line $number: \"$kind\" is not competition, judge or couple"
            }
        }
    }
    # Each competition: its couples in numeric order with their start numbers, and every
    # adjudicator of the file.
    foreach {label folder} [array get folderOf] {
        upvar #0 skating::$folder record
        set record(couples:names) [lsort -real $record(couples:names)]
        set record(couples:all) [skating::names2number $record(couples:names)]
        set record(judges:requested) $judges
    }
    return [array size folderOf]
}

lappend skating::plugins(IO) $::tsvImport::label ::tsvImport::run
