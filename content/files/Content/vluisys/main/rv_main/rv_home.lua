-- The home bar of the demo's main UI: shown while the user is in a home, it
-- turns edit mode on and off, saves the arrangement made in edit mode and
-- sends chat to everyone in the home. Chat that arrives shows in a bubble
-- over the speaker's avatar and as a line in the whisper view. "Leave"
-- stops drawing the home and brings the main UI back (the user stays in the
-- home for the others); "back home" shows the home again. The screen in the
-- home (an album piece) shows the welcome page of the static-content server.
-- The friends panel's "visit" enters the selected friend's home; the bar's
-- label and the title bar say whose home it is. The home is drawn only
-- when this UI asks for it: on entering a home and on coming back to it.
RVHome = RVHome or {}
local H = RVHome

H.inHome = false
H.away = false  -- in a home, but its picture left for the main UI
H.owner = nil   -- whose home the user is in
H.saved = nil   -- the home server's answer to the last save

-- The screen's picture: layout 11 of the album pieces (screen.mdx).
H.screenLayout = 11
H.screenPage = "/rvmain/Content/web/welcome.html"

local TEXT = {
  edit = "布置",
  doneEditing = "取消",
  editing = "布置家园: 拖动物品摆放。「保存」存下布置并结束布置, 「取消」放弃改动。",
  seatTaken = "%d 已经坐在那里了。",
  notOwner = "只能布置自己的家园。",
  saving = "正在保存家园布置...",
  saveFailed = "保存失败。",
  saved = "家园布置已保存。",
  saveRefused = "家园布置未保存 (%d)。",
  chatRefused = {
    too_long = "这句话太长了。",
    too_short = "先写点什么再说。",
    too_fast = "说得太快了, 歇一会儿。",
    ["repeat"] = "不要重复同一句话。",
    out_of_memory = "消息没有发出。",
    failed = "消息没有发出。",
  },
  says = "说: ",
  left = "已离开家园画面。点「回到家园」再进去。",
  back = "回到家园。",
  title = "Orvine 社区",
  myHome = "我的家",
  friendHome = "%d 的家",
  noFriend = "先在好友列表里选一位好友。",
  visiting = "正在去 %d 的家...",
}

local function Status(text)
  if RVMain and RVMain.SetStatus then RVMain.SetStatus(text) end
end

-- What a click on a taken seat said stays only until the user acts again
-- (walks, steers, clicks, says something); a later status is left alone.
H.seatNotice = nil
function H.EndSeatNotice()
  if H.seatNotice and RVMain and RVMain.status == H.seatNotice then Status("") end
  H.seatNotice = nil
end

local function InOwnHome()
  return H.owner ~= nil and H.owner == GetUserID()
end

local function ShowEditState()
  local editing = IsEditHomeMode() and true or false
  if RVHome_Edit then
    RVHome_Edit:SetText(editing and TEXT.doneEditing or TEXT.edit)
    RVHome_Edit:SetEnable(editing or not H.inHome or InOwnHome())  -- only the own home is arranged
  end
  if RVHome_Save then RVHome_Save:SetEnable(editing) end
  -- The hint is about edit mode only: it goes when edit mode ends.
  if not editing and RVMain and RVMain.status == TEXT.editing then Status("") end
  return editing
end

-- Whose home this is, on the bar's label and in the title bar (in place of
-- the community's name, for the length the user's name beside it leaves).
function H.OwnerText()
  if not H.owner then return "" end
  if InOwnHome() then return TEXT.myHome end
  return string.format(TEXT.friendHome, H.owner)
end

local function ShowOwner()
  if RVHome_Owner then RVHome_Owner:SetText(H.OwnerText()) end
  if RVMain_TitleBar then RVMain_TitleBar:SetText(H.owner and H.OwnerText() or TEXT.title) end
end

-- Edit mode ---------------------------------------------------------------

function H.EditClicked()
  if IsEditHomeMode() then
    LeaveEditMode()
  elseif EnterEditMode() then
    Status(TEXT.editing)
  else
    Status(TEXT.notOwner)
  end
  return ShowEditState()
end

function H.SaveClicked()
  if not IsEditHomeMode() then return false end
  H.saved = nil
  SaveHomeDecoOnEditMode()
  Status(TEXT.saving)
  return true
end

-- Chat ----------------------------------------------------------------------

-- Own lines shown at once and perhaps still to come back from the server:
-- a server that relays a line to its speaker too sends it back unchanged,
-- and that copy is not shown a second time. Kept short, for a server that
-- never sends a line back.
H.ownLines = H.ownLines or {}
local OWN_LINES_KEPT = 8

-- Why the last line was not sent stays until a line is sent: the user may
-- walk and look about before writing it again.
H.chatNotice = nil
local function EndChatNotice()
  if H.chatNotice and RVMain and RVMain.status == H.chatNotice then Status("") end
  H.chatNotice = nil
end

-- Sends the chat line; the word the home controller answers ("ok" or why
-- not) is returned. An accepted line shows at once, whether or not the
-- server relays it back to its speaker.
function H.Say(text)
  local word = SendHomeMessage(0, 0, text or "")
  if word == "ok" then
    H.EndSeatNotice()
    EndChatNotice()
    if RVHome_ChatText then RVHome_ChatText:SetText("") end
    table.insert(H.ownLines, text)
    if #H.ownLines > OWN_LINES_KEPT then table.remove(H.ownLines, 1) end
    H.ShowChat(GetUserID(), text)
  else
    H.chatNotice = TEXT.chatRefused[word] or TEXT.chatRefused.failed
    Status(H.chatNotice)
  end
  return word
end

function H.SayClicked()
  return H.Say(RVHome_ChatText and RVHome_ChatText:GetText() or "")
end

function H.ShowChat(speaker, text)
  PopUserHomeMessage(speaker, 0, text)
  if RVMain and RVMain.AddLine then
    local name = speaker == GetUserID() and "我" or tostring(speaker)
    RVMain.AddLine(string.format('<p><font color="#A8F0A0"><b>%s</b></font>%s%s</p>',
      RVMain.Escape(name), TEXT.says, RVMain.Escape(text)))
  end
end

-- Names over the heads ---------------------------------------------------------

-- Every avatar in the home carries its user's name on the plate over its
-- head: the own name from the login, the others' user ids (the service
-- gives no names for them), as the friends list and the chat show them.
function H.NameOf(uid)
  if uid == GetUserID() then
    local name = GetUserName and GetUserName() or ""
    if name ~= "" then return name end
  end
  return tostring(uid)
end

function H.ShowName(uid)
  if type(uid) == "number" and uid > 0 then SetUserDispInfoInHome(uid, H.NameOf(uid), 0, 0, "") end
end

function H.ShowNames()
  H.ShowName(GetUserID())
  local users = GetUserListInHome()
  if type(users) ~= "table" then return end
  for _, uid in ipairs(users) do H.ShowName(uid) end
end

-- Leaving and entering again ------------------------------------------------

-- The bar's frame and controls (rv_main.xml) are hidden outside a home, so
-- the frame takes no clicks from the scene there; in a home the bar shows
-- its controls, or only "back home" while away.
local BAR = { "RVHome_BarFrame", "RVHome_Bar" }
local IN_HOME = { "RVHome_Leave", "RVHome_Edit", "RVHome_Save", "RVHome_ChatText", "RVHome_Say",
  "RVHome_OwnerFrame", "RVHome_Owner" }
local AWAY = { "RVHome_Enter" }

local function SetVisible(names, visible)
  for _, name in ipairs(names) do
    local control = _G[name]
    if control then control:SetVisible(visible) end
  end
end

local function ShowBar()
  SetVisible(BAR, H.inHome)
  SetVisible(IN_HOME, H.inHome and not H.away)
  SetVisible(AWAY, H.inHome and H.away)
  ShowEditState()
end

-- An edit in progress ends unsaved; the home is no longer drawn and takes
-- no clicks; the main UI's middle comes back.
function H.LeaveClicked()
  if not H.inHome or H.away then return false end
  if IsEditHomeMode() then LeaveEditMode() end
  RequestRenderHome(false)
  H.away = true
  ShowBar()
  if RVMain and RVMain.ShowCentre then RVMain.ShowCentre(true) end
  Status(TEXT.left)
  return true
end

function H.EnterClicked()
  if not H.inHome or not H.away then return false end
  RequestRenderHome(true)
  H.away = false
  ShowBar()
  if RVMain and RVMain.ShowCentre then RVMain.ShowCentre(false) end
  Status(TEXT.back)
  return true
end

-- Visiting a friend ----------------------------------------------------------

-- Enters the home of the friend selected in the friends panel (or shows it
-- again when the user is there, away from its picture).
function H.VisitFriendClicked()
  if RVMain and RVMain.RefuseOffline and RVMain.RefuseOffline() then return false end
  local friend = RVMain and RVMain.SelectedFriend and RVMain.SelectedFriend()
  if not friend then
    Status(TEXT.noFriend)
    return false
  end
  if H.away and GetCurHomeID() == friend then return H.EnterClicked() end
  Status(string.format(TEXT.visiting, friend))
  EnterHome(friend)
  return true
end

-- The screen shows the welcome page: a "wr|" texture, drawn by the web
-- engine from the static-content server.
function H.ShowScreenPage()
  local host = GetStaticServerHost()
  if type(host) ~= "string" or host == "" then return false end
  SetAlbumPhoto(H.screenLayout, "wr|http://" .. host .. H.screenPage, false)
  return true
end

-- Events --------------------------------------------------------------------

local function Show(inHome)
  H.inHome = inHome
  H.away = false
  ShowBar()
end

-- The home is gone with the connection: not drawn any more. Called by the
-- main UI, which words the title bar and tells the user.
function H.Disconnected()
  if H.inHome then RequestRenderHome(false) end
  H.owner = nil
  Show(false)
end

local handlers = {
  OnEnterHomeOK = function(homeId)
    H.owner = type(homeId) == "number" and homeId > 0 and homeId or GetCurHomeID()
    RequestRenderHome(true)
    Show(true)
    ShowOwner()
    H.ShowScreenPage()
    H.ShowNames()
  end,
  -- The own avatar enters with its own record too, after the home.
  OnUserEnterHome = function(uid) H.ShowName(uid) end,
  -- A seat someone else holds is not taken: the click only says so.
  OnSeatTaken = function(holder)
    H.seatNotice = string.format(TEXT.seatTaken, tonumber(holder) or 0)
    Status(H.seatNotice)
  end,
  OnSeatTakenEnd = function() H.EndSeatNotice() end,
  -- The pieces may be built after the entry is reported: the page is set
  -- again once the home has loaded.
  OnLoadingPercentChange = function(percent)
    if H.inHome and type(percent) == "number" and percent >= 100 then H.ShowScreenPage() end
  end,
  -- A refused entry leaves the user where they were.
  OnEnterHomeFailed = function() ShowBar() end,
  OnHomeMessageArrive = function(speaker, _, _, _, text)
    if type(speaker) ~= "number" or type(text) ~= "string" then return end
    if speaker == GetUserID() then
      for i, line in ipairs(H.ownLines) do
        if line == text then
          table.remove(H.ownLines, i)  -- shown when it was said
          return
        end
      end
    end
    H.ShowChat(speaker, text)
  end,
  OnHomeDecoChangeReturn = function(result)
    H.saved = result
    if result == 0 then
      Status(TEXT.saved)
    else
      Status(string.format(TEXT.saveRefused, tonumber(result) or -1))
    end
    ShowEditState()
  end,
}
for name, handler in pairs(handlers) do
  AddEventHandler(name, "RVHome", handler)
end
