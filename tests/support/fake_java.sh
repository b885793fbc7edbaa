#!/bin/sh
# A stand-in for the Java executable in launch tests: it takes the launcher's command line,
# prints the access token it was given on purpose (whole, in the session form older game
# versions print, at the start and end of lines and twice in one line), so tests can check
# that the launcher hides it, and then behaves as the JVM options ask:
#   -Dfake.lines=N   print N numbered lines first ("line 1" ... "line N")
#   -Dfake.say=TEXT  print "said: TEXT" (a game printing the player's password)
#   -Dfake.until=F   keep running until the file F exists (the test ends the game), at
#                    most two minutes, so a game whose test died still ends by itself
#   -Dfake.crash=1   write crash-reports/crash-<time>-client.txt and exit with status 1
#   -Dfake.exit=N    exit with status N
token=
uuid=
lines=0
stop_file=
crash=0
status=0
say=
while [ $# -gt 0 ]; do
    case "$1" in
        --accessToken) token=$2; shift ;;
        --uuid) uuid=$2; shift ;;
        -Dfake.lines=*) lines=${1#-Dfake.lines=} ;;
        -Dfake.say=*) say=${1#-Dfake.say=} ;;
        -Dfake.until=*) stop_file=${1#-Dfake.until=} ;;
        -Dfake.crash=1) crash=1 ;;
        -Dfake.exit=*) status=${1#-Dfake.exit=} ;;
    esac
    shift
done
i=1
while [ "$i" -le "$lines" ]; do
    echo "line $i"
    i=$((i + 1))
done
echo "$token"
echo "Session ID is token:$token:$uuid"
echo "$token at the start"
echo "at the end $token"
echo "twice $token in $token"
if [ -n "$say" ]; then
    echo "said: $say"
fi
echo "fake game running"
if [ -n "$stop_file" ]; then
    waited=0
    while [ ! -e "$stop_file" ] && [ "$waited" -lt 1200 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
fi
if [ "$crash" = 1 ]; then
    mkdir -p crash-reports
    echo "---- Minecraft Crash Report ----" > "crash-reports/crash-$(date +%Y-%m-%d_%H.%M.%S)-client.txt"
    echo "Exception in thread \"main\" java.lang.IllegalStateException: broken on purpose"
    exit 1
fi
echo "fake game finished"
exit "$status"
