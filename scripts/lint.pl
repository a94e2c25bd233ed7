#!/usr/bin/env perl
# The conventions of CONTRIBUTING.md that a review could miss, checked over the
# program's sources (src/). Any finding fails the run; ./test.sh runs it as the
# lint gate.
#   connect   no plain connect( in the window folders: Safe::connect everywhere
#   colours   no colour literal that Look (src/ui/Look.h) names
#   includes  no include from one window area into another except through ui/;
#             app/ includes every area; the exceptions are listed below
#   cycles    the include cycles between files are exactly those listed below:
#             a new one fails, and so does a listed one that is gone
# Usage: scripts/lint.pl [check...]   (default: every check)
use strict;
use warnings;
use File::Find;
use FindBin;

chdir "$FindBin::Bin/.." or die "cannot enter the source tree: $!\n";

# Plain connects still allowed, each file with its reason. A file listed here
# that has none left fails the run, so the list only shrinks.
my %ALLOWED_CONNECT = (
    # The one place that calls QObject::connect, for Safe::connect itself.
    'src/ui/SafeConnect.h' => 'defines Safe::connect',
);

# Colour literals still allowed, the same way.
my %ALLOWED_COLOURS = (
);

# Includes from one window area into another. "file -> header" allows one
# include; "* -> header" lets every area include that header; "file -> *" lets
# that file include every area. An entry that allows nothing fails the run.
my @ALLOWED_INCLUDES = (
    # Every window's Guida command opens the help window on its topic.
    '* -> help/Guida.h',
    # The workspace opens the windows of its commands from the command table.
    'src/workspace/WorkspaceCommands.cpp -> *',
    # The workspace window opens the food window on a meal and the trend with
    # the session's card, which the command table cannot hand over.
    'src/workspace/Diario.cpp -> foods/ComponiPasto.h',
    'src/workspace/Diario.cpp -> trend/Andamento.h',
    # The overview opens the plan of a diary it has not opened in the workspace.
    'src/patients/Pazienti.cpp -> plan/ClosedDiary.h',
    'src/patients/Pazienti.cpp -> plan/Piano.h',
);

# Include cycles between files (a .h and its .cpp are one file here), written
# from the file first in name order.
my @ALLOWED_CYCLES = (
    # The wiring makes the start window, which hands over to the windows it holds.
    'app/AppWindows -> app/Avvio',
    # The diary file copies itself without a card through CardRemoval, whose
    # removal of a card with a message goes through the diary file's lock.
    'core/storage/CardRemoval -> core/storage/DiaryFile',
    # The record takes its widths from the field table, whose rows name the
    # record's fields.
    'core/storage/FieldTable -> core/storage/Scheda',
    # The diary list leaves out the conflict copies, which are recognised by
    # the name of the diary they belong to.
    'core/diaries/DiaryList -> core/merge/ConflictCopies',
    # The workspace window and the parts it is built from.
    'workspace/Diario -> workspace/FieldRules',
    'workspace/Diario -> workspace/WorkspaceCommands',
);

my @problems;
sub problem { push @problems, join('', @_) }

# --- The sources ------------------------------------------------------------

my @files;
find({ no_chdir => 1, wanted => sub { push @files, $_ if /\.(?:cpp|h)$/ } }, 'src');
@files = sort @files;

my %text;
for my $f (@files) {
    open my $in, '<', $f or die "$f: $!\n";
    local $/;
    $text{$f} = <$in>;
    close $in;
}

# The code without comments and with string literals kept (colours live in
# them); line numbers stay.
sub without_comments {
    my ($s) = @_;
    $s =~ s{ ( "(?:\\.|[^"\\\n])*" | '(?:\\.|[^'\\\n])*' ) | //[^\n]* | /\*(.*?)\*/ }
           { defined $1 ? $1 : defined $2 ? ("\n" x ($2 =~ tr/\n//)) : '' }gsex;
    return $s;
}
# The code without comments and string literals.
sub code_only {
    my ($s) = @_;
    $s = without_comments($s);
    $s =~ s{"(?:\\.|[^"\\\n])*"}{""}g;
    return $s;
}
sub line_of { my ($s, $pos) = @_; return 1 + (substr($s, 0, $pos) =~ tr/\n//) }

# The window area of a file: its first folder below src/ ("lists/reports" is
# the report layer); none for the core and for src/main.cpp.
sub area_of {
    my ($f) = @_;
    return undef if $f =~ m{^src/core/} || $f !~ m{^src/([^/]+)/};
    return 'lists/reports' if $f =~ m{^src/lists/reports/};
    return $1;
}

# --- connect ----------------------------------------------------------------

sub check_connect {
    my %seen;
    for my $f (@files) {
        next if $f =~ m{^src/core/};
        my $code = code_only($text{$f});
        while ($code =~ /(?<![\w:.>])(?:QObject\s*::\s*)?connect\s*\(|(?:->|\.)\s*connect\s*\(/g) {
            my $at = $-[0];
            next if substr($code, 0, $at) =~ /Safe\s*::\s*$/;
            if ($ALLOWED_CONNECT{$f}) {
                $seen{$f} = 1;
                next;
            }
            problem("$f:", line_of($code, $at), ": plain connect: use Safe::connect (ui/SafeConnect.h)");
        }
    }
    for my $f (sort keys %ALLOWED_CONNECT) {
        problem("scripts/lint.pl: $f has no plain connect left: take it off the allowed list")
            unless $seen{$f};
    }
}

# --- colours ----------------------------------------------------------------

# Colour names of style sheets and SVG, for the values Look may hold.
my %CSS_NAME = (
    'ffff00' => 'yellow',    'f0f8ff' => 'aliceblue', '87ceeb' => 'skyblue',
    '00008b' => 'darkblue',  'ffa500' => 'orange',    '4682b4' => 'steelblue',
    'a52a2a' => 'brown',     '008000' => 'green',     '696969' => 'dimgray|dimgrey',
    '0000cd' => 'mediumblue', 'ff0000' => 'red',      '0000ff' => 'blue',
    'ffffff' => 'white',     '000000' => 'black',     'dc143c' => 'crimson',
    '6a5acd' => 'slateblue', '808080' => 'gray|grey', 'd3d3d3' => 'lightgray|lightgrey',
);
# Qt's own colour constants, for the same values.
my %QT_NAME = ('ffff00' => 'yellow', 'ff0000' => 'red', '0000ff' => 'blue',
               '808080' => 'gray', 'ffffff' => 'white', '000000' => 'black');

sub check_colours {
    my $look = 'src/ui/Look.h';
    my %named;    # rrggbb => Look's name
    while ($text{$look} =~ /QColor\s+(k\w+)\s*\{\s*0x(\w\w)\s*,\s*0x(\w\w)\s*,\s*0x(\w\w)\s*\}/g) {
        $named{lc "$2$3$4"} = "Look::$1";
    }
    problem("$look: no colour found: the lint reads QColor kName{0xRR, 0xGG, 0xBB}") unless %named;
    my $hex = qr/[0-9A-Fa-f]/;
    my %seen;
    for my $f (@files) {
        next if $f eq $look;
        my $code = without_comments($text{$f});
        my $report = sub {
            my ($pos, $value, $what) = @_;
            my $name = $named{lc $value} or return;
            return $seen{$f} = 1 if $ALLOWED_COLOURS{$f};
            problem("$f:", line_of($code, $pos), ": colour literal $what: use $name");
        };
        while ($code =~ /#($hex{6})(?!$hex)/g) {
            $report->($-[0], $1, "#$1");
        }
        while ($code =~ /QColor\s*[({]\s*(0x$hex{1,2}|\d{1,3})\s*,\s*(0x$hex{1,2}|\d{1,3})\s*,\s*(0x$hex{1,2}|\d{1,3})\s*[)}]/g) {
            my ($pos, @rgb) = ($-[0], $1, $2, $3);
            my $value = join '', map { sprintf '%02x', /^0x/ ? hex($_) : $_ } @rgb;
            $report->($pos, $value, substr($&, 0, 40));
        }
        for my $value (keys %named) {
            if (my $css = $CSS_NAME{$value}) {
                # In a style sheet ("color: yellow;") or a colour made from its name.
                while ($code =~ /(?:[:\s,(]|\bQColor\s*\(\s*)"?\b($css)\b(?=\s*[;"),}])/gi) {
                    $report->($-[1], $value, "\"$1\"");
                }
            }
            if (my $qt = $QT_NAME{$value}) {
                while ($code =~ /\bQt\s*::\s*($qt)\b/g) {
                    $report->($-[0], $value, "Qt::$1");
                }
            }
        }
    }
    for my $f (sort keys %ALLOWED_COLOURS) {
        problem("scripts/lint.pl: $f has no colour literal of Look left: take it off the allowed list")
            unless $seen{$f};
    }
}

# --- includes ---------------------------------------------------------------

# The file an include names, as the build finds it: the core's root first.
sub resolve {
    my ($name) = @_;
    for my $root ('src/core', 'src') {
        return "$root/$name" if -f "$root/$name";
    }
    return undef;
}

sub includes_of {
    my ($f) = @_;
    my @out;
    my $code = without_comments($text{$f});
    while ($code =~ /^\s*#\s*include\s*"([^"]+)"/mg) {
        my $target = resolve($1);
        push @out, [$1, $target, line_of($code, $-[0])] if $target;
    }
    return @out;
}

sub check_includes {
    my (@rules, %used);
    for my $entry (@ALLOWED_INCLUDES) {
        my ($from, $to) = $entry =~ /^\s*(\S+)\s*->\s*(\S+)\s*$/
            or die "scripts/lint.pl: allowed include '$entry' is not 'file -> header'\n";
        push @rules, [$from, $to, $entry];
    }
    for my $f (@files) {
        my $area = area_of($f) // next;
        next if $area eq 'app';
        for my $inc (includes_of($f)) {
            my ($name, $target, $line) = @$inc;
            my $other = area_of($target) // next; # the core
            next if $other eq $area || $other eq 'ui' || $other eq 'lists/reports';
            # The report layer sits below the windows: only the core is below it.
            my ($rule) = grep {
                ($_->[0] eq '*' || $_->[0] eq $f) && ($_->[1] eq '*' || $_->[1] eq $name)
            } @rules;
            if ($rule) {
                $used{$rule->[2]} = 1;
                next;
            }
            problem("$f:$line: includes $name of the window area $other/: ",
                    "a window area reaches another through ui/ (see CONTRIBUTING.md)");
        }
    }
    for my $rule (@rules) {
        problem("scripts/lint.pl: allowed include '$rule->[2]' is no longer used: take it off the list")
            unless $used{$rule->[2]};
    }
}

# --- cycles -----------------------------------------------------------------

# A file and its header are one node, named by the path below src/ without
# the suffix. For each node, the shortest way back to it; each cycle is named
# once, from its node first in name order.
sub check_cycles {
    my %deps;
    for my $f (@files) {
        (my $node = $f) =~ s{^src/(.*)\.(?:cpp|h)$}{$1};
        $deps{$node} //= {};
        for my $inc (includes_of($f)) {
            (my $to = $inc->[1]) =~ s{^src/(.*)\.(?:cpp|h)$}{$1};
            $deps{$node}{$to} = 1 unless $to eq $node;
        }
    }
    my %cycles;
    for my $start (sort keys %deps) {
        my %from = ($start => undef);
        my @queue = ($start);
        my $found;
        while (@queue && !defined $found) {
            my $n = shift @queue;
            for my $d (sort keys %{ $deps{$n} }) {
                if ($d eq $start) {
                    $found = $n;
                    last;
                }
                next if exists $from{$d};
                $from{$d} = $n;
                push @queue, $d;
            }
        }
        next unless defined $found;
        my @path;
        for (my $n = $found; defined $n; $n = $from{$n}) {
            unshift @path, $n;
        }
        my ($first) = sort @path;
        while ($path[0] ne $first) {
            push @path, shift @path;
        }
        $cycles{ join(' -> ', @path) } = 1;
    }
    my %allowed = map { $_ => 1 } @ALLOWED_CYCLES;
    for my $c (sort keys %cycles) {
        problem("new include cycle: $c") unless $allowed{$c};
    }
    for my $c (@ALLOWED_CYCLES) {
        problem("scripts/lint.pl: the include cycle $c is gone: take it off the allowed list")
            unless $cycles{$c};
    }
}

# ----------------------------------------------------------------------------

my %checks = (connect => \&check_connect, colours => \&check_colours,
              includes => \&check_includes, cycles => \&check_cycles);
my @wanted = @ARGV ? @ARGV : qw(connect colours includes cycles);
for my $c (@wanted) {
    $checks{$c} or die "scripts/lint.pl: no check '$c' (connect, colours, includes, cycles)\n";
    $checks{$c}->();
}
print "$_\n" for @problems;
exit(@problems ? 1 : 0);
