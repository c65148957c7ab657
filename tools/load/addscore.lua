-- wrk script: cycles through the signed addscore.php targets in the file given
-- after "--", each thread starting at a different line.
local threads = 0

function setup(thread)
    threads = threads + 1
    thread:set("offset", threads * 997)
end

local paths = {}
local next_index = 1

function init(args)
    for line in io.lines(args[1]) do
        paths[#paths + 1] = line
    end
    next_index = offset % #paths
end

function request()
    next_index = next_index % #paths + 1
    return wrk.format("GET", paths[next_index])
end
