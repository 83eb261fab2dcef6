# Bash completion of the ORX commands: orx, orx-chart, orx-hlpc, orx-print and orx-atlas.
# Installed once under each command's name, since bash-completion loads a file per command.

_orx_options() {
    case "$1" in
        orx)
            echo "--frontend --keys --snap-dir --sound-log --clock --lpt1 --lpt2 --adapter --heap
                  --disk-free --mono --scale --fullscreen --program-dir --verbose --help --version" ;;
        orx-chart)
            echo "--jd --date --time --zone --lat --lon --houses --json --batch --threads --name --names
                  --png --scale --at-jd --at-date --at-time --help --version" ;;
        orx-hlpc) echo "--list --help" ;;
        orx-print | orx-atlas) echo "--help --version" ;;
    esac
}

_orx() {
    local cur prev command
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev="${COMP_WORDS[COMP_CWORD-1]}"
    command="${1##*/}"
    COMPREPLY=()
    case "$prev" in
        --frontend) COMPREPLY=($(compgen -W "headless sdl term" -- "$cur")); return ;;
        --adapter) COMPREPLY=($(compgen -W "vga ega cga" -- "$cur")); return ;;
        --houses) COMPREPLY=($(compgen -W "P K" -- "$cur")); return ;;
        --zone) COMPREPLY=($(compgen -W "GMT UTC MEZ MES OEZ EST CST MST PST JST LT" -- "$cur")); return ;;
        --snap-dir | --program-dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --lpt1 | --lpt2) COMPREPLY=($(compgen -f -W "offline" -- "$cur")); return ;;
        --keys | --sound-log | --names | --png | --list) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --clock | --heap | --disk-free | --scale | --jd | --date | --time | --lat | --lon | --threads | \
            --name | --at-jd | --at-date | --at-time) return ;;
    esac
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "$(_orx_options "$command")" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

complete -F _orx orx orx-chart orx-hlpc orx-print orx-atlas
