-- The demo's main UI: the friends list with presence, whispers in both
-- directions, the balance and the way into the user's own home. The
-- controls are the globals that rv_main.xml names; the events come from
-- the client's instant-message and home services.
RVMain = RVMain or {}
local M = RVMain

M.friends = {}        -- user id -> presence state
M.order = {}          -- user ids in list order
M.lines = {}          -- whisper lines (markup) shown in the view
M.maxLines = 100
M.maxBytes = 524288   -- markup the view holds at most, inside its text limit
M.bytes = 0           -- markup in M.lines
M.status = ""
M.presence = 1        -- the state this client last asked the IM service for
M.connected = true    -- false once the connection to the community server dropped
M.imReady = false     -- the instant-message login answered (whispers go only then)
M.refreshing = false  -- the friends list is being filled again, not chosen from
M.maxWhisperBytes = 8192  -- the most one whisper carries

local TEXT = {
  online = "在线",
  offline = "离线",
  away = "离开",
  busy = "忙碌",
  friendCount = "在线 %d / %d",
  balance = "余额: %d",
  balanceUnknown = "余额: --",
  me = "我",
  to = " → ",
  user = "用户 %d",
  userNamed = "%s (用户 %d)",
  welcome = "欢迎, %s! 选一位好友说句悄悄话, 或者回家看看。",
  noTarget = "先选一位好友。",
  badTarget = "收信人要写用户号: 1 到 4294967295 之间的整数。",
  noText = "写点什么再发送。",
  -- The service answers nothing to a whisper: it went out, whether or not
  -- anyone was there to get it.
  sent = "已发出给 %d。",
  entering = "正在进入家园...",
  inHome = "已进入家园 %d。",
  homeFailed = "进不了家园: %s",
  invite = "%d 想加你为好友: %s",
  imFailed = "即时消息登录失败。",
  unknown = "未知",
  notSent = "（未发送）",
  friendOffline = "（对方不在线，可能收不到）",
  notSentOffline = "未连接，消息未发送。",
  notSentIm = "即时消息尚未登录，消息未发送。",
  notSentLong = "消息太长 (%d 字节, 最多 %d), 未发送。",
  notSentRefused = "消息没有发出。",
  sentOffline = "好友 %d 不在线，消息可能收不到。",
  titleOffline = "已断开连接",
  disconnected = "与服务器的连接已断开。",
  relogin = "连接已断开：请重新启动客户端，再次登录。",
  homeOffline = "未连接服务器, 进不了家园: 请重新启动客户端登录。",
  homeClosed = "与服务器的连接已断开, 已离开家园。",
}

-- Presence states 1 to 3 are shown as online, away and busy; a friend who
-- chose invisible (4) is shown, and counted, as offline, as they asked.
local function IsOnline(state)
  return type(state) == "number" and state >= 1 and state <= 3
end
local PRESENCE_WORD = { [1] = TEXT.online, [2] = TEXT.away, [3] = TEXT.busy }

-- Text from other users goes into markup escaped, so it can neither open
-- tags nor make links. GBK trail bytes never fall on these characters.
local ESCAPES = { ["&"] = "&amp;", ["<"] = "&lt;", [">"] = "&gt;", ['"'] = "&quot;" }
function M.Escape(text)
  return (string.gsub(tostring(text or ""), "[&<>\"]", ESCAPES))
end

-- The status line is a rich view that wraps a long message onto a second
-- and third row; the text goes in escaped, as it may hold others' words.
function M.SetStatus(text)
  M.status = text
  if RVMain_Status then RVMain_Status:SetText(M.Escape(text)) end
end
local SetStatus = M.SetStatus

-- Friends ---------------------------------------------------------------

function M.FriendItemText(uid, state)
  local word = IsOnline(state) and PRESENCE_WORD[state] or TEXT.offline
  if not M.connected then word = TEXT.offline .. "/" .. TEXT.unknown end
  return string.format("  %d  [%s]", uid, word)
end

function M.ReadFriendList()
  local list = GetFriendList()
  M.friends = {}
  if type(list) ~= "table" then return end
  for _, entry in ipairs(list) do
    if type(entry) == "table" and type(entry.uid) == "number" then
      M.friends[entry.uid] = entry.state
    end
  end
end

-- Online friends first, each group by user id.
function M.SortedFriends()
  local ids = {}
  for uid in pairs(M.friends) do ids[#ids + 1] = uid end
  table.sort(ids, function(a, b)
    local oa, ob = IsOnline(M.friends[a]), IsOnline(M.friends[b])
    if oa ~= ob then return oa end
    return a < b
  end)
  return ids
end

-- The list is rewritten row by row, so it keeps the place it was scrolled
-- to; the friend chosen before stays chosen without touching the "to" box,
-- which may hold what the user typed since.
function M.ShowFriends()
  local selected = M.SelectedFriend()
  M.order = M.SortedFriends()
  local online = 0
  local list = RVMain_Friends
  M.refreshing = true
  for i, uid in ipairs(M.order) do
    local state = M.friends[uid]
    if IsOnline(state) then online = online + 1 end
    if list then
      if i <= list:GetItemCount() then
        list:SetItem(i - 1, M.FriendItemText(uid, state), uid)
      else
        list:AddItem(M.FriendItemText(uid, state), uid)
      end
    end
  end
  if list then
    for index = list:GetItemCount() - 1, #M.order, -1 do list:DeleteItem(index) end
    list:SetSelectionItem(selected and list:FindItem(selected) or -1)
  end
  M.refreshing = false
  if RVMain_FriendCount then
    RVMain_FriendCount:SetText(string.format(TEXT.friendCount, online, #M.order))
  end
end

function M.SelectedFriend()
  local list = RVMain_Friends
  if not (list and list.GetSelectionItem) then return nil end
  local index = list:GetSelectionItem()
  if not index or index < 0 then return nil end
  local uid = list:GetItemData(index)
  if uid and uid > 0 then return uid end
  return nil
end

function M.OnFriendSelected()
  if M.refreshing then return end
  local uid = M.SelectedFriend()
  if uid and RVMain_WhisperTo then RVMain_WhisperTo:SetText(tostring(uid)) end
end

-- The wheel ------------------------------------------------------------

-- The friends list and the whisper view scroll by the wheel while the
-- pointer rests on them, without a click; the keys stay with the field
-- being written in, or with the scene.
function M.TakeWheelOnHover()
  for _, control in ipairs({ RVMain_Friends, RVMain_Whispers }) do
    if control and control.SetHoverWheel then control:SetHoverWheel(true) end
  end
end

-- Own presence ----------------------------------------------------------

-- The drop-down's items carry the state sent to the IM service: 1 online,
-- 2 away, 3 busy, 4 invisible. All four are logged-in states (friends count
-- 1 to 4 as online); 0 is what the service itself sends when a user leaves.
function M.ShowPresence(state)
  local drop = RVMain_Presence
  if not (drop and drop.FindItem) then return end
  local index = drop:FindItem(state)
  if index and index >= 0 and drop:GetSelectionItem() ~= index then
    M.presence = state
    drop:SetSelectionItem(index)
  end
end

-- The user picked a state: ask the service for it once.
function M.OnPresenceChosen()
  local drop = RVMain_Presence
  if not drop then return end
  local index = drop:GetSelectionItem()
  if not index or index < 0 then return end
  local state = drop:GetItemData(index)
  if type(state) ~= "number" or state < 1 or state > 4 or state == M.presence then return end
  M.presence = state
  ChangeState(state)
end

-- Whispers --------------------------------------------------------------

-- A line is appended to the view, which then lays out only that line.
-- When the view is full, the oldest lines go, half of its room at once,
-- and it is built anew: that happens once every many lines, not for each
-- one, however fast they come.
function M.AddLine(markup)
  local view = RVMain_Whispers
  M.lines[#M.lines + 1] = markup
  M.bytes = M.bytes + #markup
  if #M.lines <= M.maxLines and M.bytes <= M.maxBytes then
    if view and view.AddText then
      view:AddText(markup)
    elseif view then
      view:SetText(table.concat(M.lines))
    end
    return
  end
  local first = 1
  while first < #M.lines and (#M.lines - first >= M.maxLines / 2 or M.bytes > M.maxBytes / 2) do
    M.bytes = M.bytes - #M.lines[first]
    first = first + 1
  end
  local kept = {}
  for i = first, #M.lines do kept[#kept + 1] = M.lines[i] end
  M.lines = kept
  if view then view:SetText(table.concat(M.lines)) end
end

function M.ShowWhisper(fromName, toName, text, color)
  M.AddLine(string.format('<p><font color="%s"><b>%s</b></font>%s%s<br/>%s</p>', color,
    M.Escape(fromName), toName and TEXT.to or "", toName and M.Escape(toName) or "", M.Escape(text)))
end

-- The user id written in the "to" box: digits only, 1 to 4294967295 (no
-- sign, fraction, exponent, "nan" or "inf", which tonumber would take).
function M.WhisperTarget(box)
  if not box:match("^%d+$") or #box > 10 then return nil end
  local id = tonumber(box)
  if id < 1 or id > 4294967295 then return nil end
  return id
end

-- Sends the composed text to the user id in the "to" box.
function M.SendClicked()
  local box = RVMain_WhisperTo and RVMain_WhisperTo:GetText() or ""
  local text = RVMain_WhisperText and RVMain_WhisperText:GetText() or ""
  if box == "" then
    SetStatus(TEXT.noTarget)
    return false
  end
  local target = M.WhisperTarget(box)
  if not target then
    SetStatus(TEXT.badTarget)
    return false
  end
  if text == "" then
    SetStatus(TEXT.noText)
    return false
  end
  -- The client sends nothing before the IM login or without a connection:
  -- the line says so instead of looking sent.
  if not M.connected or not M.imReady then
    M.ShowWhisper(TEXT.me, tostring(target), text .. TEXT.notSent, "#8A8F99")
    SetStatus(M.connected and TEXT.notSentIm or TEXT.notSentOffline)
    return false
  end
  -- A text longer than one whisper carries is refused whole, not cut.
  if #text > M.maxWhisperBytes then
    SetStatus(string.format(TEXT.notSentLong, #text, M.maxWhisperBytes))
    return false
  end
  if not SendWhisper(target, 0, text) then
    M.ShowWhisper(TEXT.me, tostring(target), text .. TEXT.notSent, "#8A8F99")
    SetStatus(TEXT.notSentRefused)
    return false
  end
  local offline = M.friends[target] ~= nil and not IsOnline(M.friends[target])
  M.ShowWhisper(TEXT.me, tostring(target), offline and text .. TEXT.friendOffline or text, "#8FD4FF")
  RVMain_WhisperText:SetText("")
  SetStatus(string.format(offline and TEXT.sentOffline or TEXT.sent, target))
  return true
end

-- What a user does by hand: picks the friend, writes, presses "send".
function M.Whisper(uid, text)
  if RVMain_WhisperTo then RVMain_WhisperTo:SetText(tostring(uid)) end
  if RVMain_WhisperText then RVMain_WhisperText:SetText(text) end
  return M.SendClicked()
end

-- Home ------------------------------------------------------------------

-- Without a connection no home can be entered: the status line says so.
function M.RefuseOffline()
  if M.connected then return false end
  SetStatus(TEXT.homeOffline)
  return true
end

function M.VisitHome()
  if M.RefuseOffline() then return false end
  local me = GetUserID()
  -- Still in the own home, only away from its picture: back to it.
  if RVHome and RVHome.away and GetCurHomeID() == me then return RVHome.EnterClicked() end
  if me and me > 0 then
    SetStatus(TEXT.entering)
    EnterHome(me)
  end
end

-- The home button's tool tip (the style sheet's "RVMain_Tip"), just above
-- the button at the bottom left, for four seconds.
M.homeTip = "<b>回到我的家</b><br/><font color='#FFE08A'>走进你的小屋</font>：布置家具，和来访的朋友聊天。"
function M.ShowHomeTip()
  ActiveToolTip("RVMain_Tip", M.homeTip, 26, -70, 222, 28, 4, "left", "bottom")
end

-- Start and events ------------------------------------------------------

-- The user's own name from the login result beside the id; friends stay
-- ids (the service gives no names for them).
function M.ShowUser()
  local me = GetUserID() or 0
  local name = GetUserName and GetUserName() or ""
  local named = name ~= ""
  if RVMain_User then
    RVMain_User:SetText(named and string.format(TEXT.userNamed, name, me) or string.format(TEXT.user, me))
  end
  if RVMain_Welcome then RVMain_Welcome:SetText(string.format(TEXT.welcome, named and name or tostring(me))) end
end

function M.Refresh()
  M.ShowUser()
  M.ReadFriendList()
  M.ShowFriends()
  QueryBalance()
end

-- The avatar preview: the demo avatar, loaded in the background, seen from
-- the front (the avatar faces -z) at chest height while the camera circles
-- it.
function M.ShowAvatar()
  local preview = RVMain_Avatar
  if not preview then return end
  preview:SetModel("Content\\models\\avatar.mdx", true)
  preview:SetCameraParam(0, 88, 0, 0, 10, -260, 1000)
  preview:StartRotateCamera(0.6, 0)
  preview:StartRenderModel()
end

function M.HideAvatar()
  if RVMain_Avatar then
    RVMain_Avatar:StopRenderModel()
    RVMain_Avatar:SetVisible(false)
  end
end

-- The middle of the main UI: the welcome card, the logo and the avatar
-- preview, shown outside a home and hidden (with their frame, so the middle
-- of the window reaches the home) while a home is drawn.
function M.ShowCentre(show)
  if RVMain_CenterFrame then RVMain_CenterFrame:SetVisible(show) end
  if RVMain_Welcome then RVMain_Welcome:SetVisible(show) end
  if RVMain_Logo then RVMain_Logo:SetVisible(show) end
  if show then
    if RVMain_Avatar then RVMain_Avatar:SetVisible(true) end
    M.ShowAvatar()
  else
    M.HideAvatar()
  end
end

-- The connection dropped: nothing is known of anyone's presence any more,
-- nothing can be sent, and the only way back is a new login. Whatever
-- claimed a live connection says it is gone: the own presence reads offline
-- and cannot be chosen, the balance is unknown, and a home that was shown
-- gives way to the welcome card, which says how to get back in.
function M.ShowDisconnected()
  local wasInHome = RVHome ~= nil and RVHome.inHome and not RVHome.away
  M.connected = false
  M.imReady = false
  for uid in pairs(M.friends) do M.friends[uid] = 0 end
  M.ShowFriends()
  if RVMain_TitleBar then RVMain_TitleBar:SetText(TEXT.titleOffline) end
  if RVMain_Presence then
    RVMain_Presence:PopupList(false)
    RVMain_Presence:SetText(TEXT.offline)
    RVMain_Presence:SetEnable(false)
  end
  M.balance = nil
  if RVMain_Balance then RVMain_Balance:SetText(TEXT.balanceUnknown) end
  if RVMain_Welcome then RVMain_Welcome:SetText(TEXT.relogin) end
  if RVHome and RVHome.Disconnected then RVHome.Disconnected() end
  M.ShowCentre(true)
  SetStatus(wasInHome and TEXT.homeClosed or TEXT.disconnected)
end

-- The window has no frame of the desktop's: it moves by its own title bar,
-- by the title and the user's id. The part that drags ends before the
-- presence box, since a press where the window drags never reaches the UI.
local CAPTION = { left = 0, top = 0, width = 450, height = 44 }

function M.OnLoad()
  SetHitTestCaptionRect(CAPTION.left, CAPTION.top, CAPTION.width, CAPTION.height)
  M.TakeWheelOnHover()
  M.ShowPresence(M.presence)
  M.Refresh()
  M.ShowAvatar()
end

local handlers = {
  OnAllUILoaded = function() M.Refresh() end,
  OnIMLoginOK = function()
    M.imReady = true
    M.Refresh()
    -- A new IM login starts online: ask again for the state the user chose.
    if M.presence ~= 1 then ChangeState(M.presence) end
  end,
  OnIMLoginFailed = function()
    M.imReady = false
    SetStatus(TEXT.imFailed)
  end,
  OnUserStateChanged = function(uid, state)
    if M.friends[uid] ~= nil then
      M.friends[uid] = state
      M.ShowFriends()
    end
  end,
  OnWhisperArrive = function(sender, _, text)
    M.ShowWhisper(tostring(sender), nil, text, "#FFD27A")
    if RVMain_WhisperTo and RVMain_WhisperTo:GetText() == "" then
      RVMain_WhisperTo:SetText(tostring(sender))
    end
  end,
  OnQueryBalanceReturn = function(balance)
    M.balance = balance
    if RVMain_Balance then RVMain_Balance:SetText(string.format(TEXT.balance, balance or 0)) end
  end,
  OnBuyObjectReturn = function() QueryBalance() end,
  OnEnterHomeOK = function(homeId)
    M.ShowCentre(false)
    SetStatus(string.format(TEXT.inHome, homeId or 0))
  end,
  OnEnterHomeFailed = function(_, word) SetStatus(string.format(TEXT.homeFailed, tostring(word))) end,
  OnInviteArrive = function(uid, text) SetStatus(string.format(TEXT.invite, uid or 0, M.Escape(text))) end,
  OnValidInviteReturn = function() M.Refresh() end,
  OnDelFriendReturn = function() M.Refresh() end,
  OnFriendDelSelf = function() M.Refresh() end,
  OnAddToBlackListReturn = function() M.Refresh() end,
  OnDisconnect = function() M.ShowDisconnected() end,
}
for name, handler in pairs(handlers) do
  AddEventHandler(name, "RVMain", handler)
end
